#include "client/assembly.h"

#include "client/states/app_state.h"
#include "client/view/rotation.h"
#include "engine/failure.h"

namespace client {

void assemble(engine::App& app, Startup startup, const std::function<void(engine::App&)>& plugins) {
    app.set_failure_handler(engine::log_failure);
    app.insert_resource(std::move(startup.game));
    app.insert_resource(std::move(startup.launch));
    app.insert_resource(view::ViewRotation{});
    app.init_state(states::AppState::Menu);
    if (plugins) plugins(app);
}

}  // namespace client

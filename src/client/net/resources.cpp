/*
 * Leaves writing to the profile module; `profile::` names the namespace, not the member.
 */
#include "client/net/resources.h"

namespace client::net {

void ProfileStore::save() const {
    if (dir) profile::save(dir, profile);
}

}  // namespace client::net

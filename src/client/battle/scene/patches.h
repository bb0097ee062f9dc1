// The set of systems that change the refreshed scene in place before it is
// read (the screenshot studio's patches). The battle's readers of the scene
// run after it; the patches run after the refresh.
#pragma once

namespace client::battle::scene {

struct Patches {};

}  // namespace client::battle::scene

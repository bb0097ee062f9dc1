/*
 * Turns the parsed command line into the options the client reads; most are plain copies, while
 * `local` and `unattended` are worked out from several options.
 */
#include "client/config/launch.h"

namespace client::config {

Launch from_command_line(const CommandLine& cl) {
    Launch l;
    l.lobby = cl.lobby;
    l.name = cl.name;
    l.hero = cl.hero;
    // With --capture alone this is true; adding --capture-online leaves it to --local and the
    // other modes listed.
    l.local = cl.local || (cl.capture && !cl.capture_online) || cl.camera_sheet || cl.look_sheet || cl.map_sheet ||
              cl.input_check || cl.bench || cl.sound_check || cl.studio;
    l.seat = cl.seat;
    l.speed = cl.speed;
    l.capture = cl.capture;
    l.camera_sheet = cl.camera_sheet;
    l.look_sheet = cl.look_sheet;
    l.map_sheet = cl.map_sheet;
    l.gear_sheet = cl.gear_sheet;
    l.pose_sheet = cl.pose_sheet;
    l.pose_lineup = cl.pose_lineup;
    l.bench = cl.bench;
    l.sound_check = cl.sound_check;
    l.demo_scene = cl.demo_scene;
    l.studio = cl.studio;
    l.studio_warm_up = cl.studio_warm_up;
    l.studio_opening = cl.studio_opening;
    l.sheet_only = cl.sheet_only;
    l.kit_sheet = cl.kit_sheet;
    l.demo_look = cl.demo_look;
    l.demo_only = cl.demo_only;
    l.input_check = cl.input_check;
    // Reads the fields of `l`, so it must follow their copies; any earlier, outputs not yet copied
    // would count as not given.
    l.unattended = any_automation_output(l);
    return l;
}

bool any_automation_output(const Launch& l) {
    return l.capture || l.camera_sheet || l.look_sheet || l.map_sheet || l.gear_sheet || l.pose_sheet ||
           l.input_check || l.bench || l.sound_check || l.demo_scene || l.kit_sheet || l.studio;
}

}  // namespace client::config

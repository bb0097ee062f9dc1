// The progression module: factions and their traits, levels and the unit
// carousel, heroes with their cards and stronghold bonuses, and powers with
// their effects.
//
//   #include "data/model/progression.h"
//   const progression::Hero& hero = data.heroes.at("aldra");
//   float r = data.powers.at(hero.starter).radius_m();
#pragma once

#include "data/model/progression/faction.h"
#include "data/model/progression/hero.h"
#include "data/model/progression/level.h"
#include "data/model/progression/power.h"

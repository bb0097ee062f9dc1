// Everything a client module needs from the interface core.
#pragma once

#include "ui/decoration.h"
#include "ui/draw_list.h"
#include "ui/geometry.h"
#include "ui/layout/system.h"
#include "ui/material.h"
#include "ui/node.h"
#include "ui/picking.h"
#include "ui/plugin.h"
#include "ui/text/case.h"
#include "ui/text/font.h"
#include "ui/text/pipeline.h"
#include "ui/text/text.h"

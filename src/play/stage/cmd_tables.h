// The character command set as stage play runs it: every kind's executor and start routine, and the
// arranges' application as a command begins. They name routines of every folder of stage play, so
// the tables stand here, above all of them; each stage world is made with them.
#pragma once

#include "play/world/world_seams.h"

const CMDTABLES& PlayCmdTables();

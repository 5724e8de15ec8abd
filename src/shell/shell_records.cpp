/*
 * Forwards each call to GameRecords(), keeping no reference of its own.
 */
#include "shell/shell_records.h"

cGameRecords& ShellRecords() { return GameRecords(); }

#include "shell/win_main.h"

int main(int argc, char** argv) { return EndProcess(KestrixMain(argc, argv)); }

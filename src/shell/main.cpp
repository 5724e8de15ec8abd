#include "shell/win_main.h"

int main(int argc, char** argv) { return KestrixMain(argc, argv); }

// The graphics test fixture, built into this binary too for the tick's device-loss test.
#include "../gfx/gfx_fixture.cpp"

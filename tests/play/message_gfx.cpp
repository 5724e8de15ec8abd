// The graphics test fixture, built into this binary too for the message windows' drawn tests.
#include "../gfx/gfx_fixture.cpp"

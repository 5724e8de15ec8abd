// The graphics test fixture, built into this binary too for the present's pacing test.
#include "../gfx/gfx_fixture.cpp"

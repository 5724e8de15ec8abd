// The graphics test fixture, built into this binary too for the drawn menus' tests.
#include "../gfx/gfx_fixture.cpp"

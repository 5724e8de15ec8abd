// The program of a link check (kx_link_check in cmake/KxTargets.cmake): it only has to link.
int main() { return 0; }

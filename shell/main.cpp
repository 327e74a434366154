// Program entry; the main window is not built yet, so the game says so and stops.
#include <cstdio>

int main()
{
    std::fputs("torvi: the main window is not built yet\n", stderr);
    return 1;
}

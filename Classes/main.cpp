#include "Classes/Player.h"

int main(int argc, char** argv)
{
    return CobblecartMain(argc, argv);
}

#include "ui/sdimain.h"

int main(int argc, char* argv[])
{
    return cko::runProgram(argc, argv);
}

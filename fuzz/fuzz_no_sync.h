#pragma once
// For the fuzz targets that save: the saves' syncs reach no disk, since a
// fuzz run needs no safety on power loss and a sync per run would be most
// of its time. Every other call of a save is made as in the program. (Each
// target is one source file, so this is defined once in each.)

extern "C" int fsync(int)
{
    return 0;
}

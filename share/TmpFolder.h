#pragma once

// The home directory's tmp folder, emptied whenever the share screen opens.
class TmpFolder
{
public:
    // Removes everything below tmp (the folder itself stays); an entry that cannot be removed
    // is logged and the others are still removed. Links are removed, never followed.
    static void clearTmpPath();
};

/*
 * Formats a worker's line on the stack; two 11-character numbers make 48 characters.
 */
#include "producers/NumberedLine.h"

#include "WinApi.h"

AnsiString NumberedLine(int id, int number) {
    char buffer[100];
    wsprintfA(buffer, "[#%d] The Thread has number %d", id, number);
    return buffer;
}

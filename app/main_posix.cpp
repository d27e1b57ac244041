// The arguments arrive as the bytes the user gave; they name the file as
// they are.
#include "main.h"

int main(int argc, char **argv)
{
    return qoblistmain(argc, argv);
}

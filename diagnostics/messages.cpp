/*
 * Finds a text by using the message's value as index into its set's table.
 */
#include "messages.h"

#include "../screen/screen.h"

const char *messagetext(message m, charset set)
{
    return setof(set).texts[static_cast<int>(m)];
}

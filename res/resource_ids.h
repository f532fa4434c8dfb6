/* Numbers of the program's resources, for the resource script and the code that loads
   them. Plain C preprocessor only: the resource compiler reads this too. */
#pragma once

/* The program icon; the lowest numbered icon is the one the shell shows. */
#define VANTORA_ICON 1

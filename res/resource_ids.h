/* Numbers of the program's resources, for the resource script and the code that loads
   them. Plain C preprocessor only: the resource compiler reads this too. */
#pragma once

/* The program icon; the lowest numbered icon is the one the shell shows. */
#define VANTORA_ICON 1

/* The commands of the main menu "MainMenu1". */
#define VANTORA_MENU_OPEN1 101
#define VANTORA_MENU_EXIT1 102
#define VANTORA_MENU_INF1 103

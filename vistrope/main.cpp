/*
 * Passes the command line on and returns vistrope_main's result.
 */
#include "vistrope/frame.h"

int main(int argc, char** argv) { return vistrope_main(argc, argv); }

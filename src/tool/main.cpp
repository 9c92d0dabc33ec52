#include "tool/disk_walk.h"

int main(int argc, char** argv) { return RunTool(argc, argv); }

/*
 * Hands the command line to run_app and returns its result as the exit code.
 */
#include "window/startup.h"

int main(int argc, char** argv) { return qingshu::run_app(argc, argv); }

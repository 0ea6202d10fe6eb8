// The floor of the program's start-up: nothing run, linked against the same
// libraries as tav (the loader maps and relocates each of them).
int main() { return 0; }

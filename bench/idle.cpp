// A program that does nothing but start, built like the tool: the reference
// for the tool's peak resident size.
int main() { return 0; }

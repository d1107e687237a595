// The `rescue` program; the real runner replaces this placeholder.
int main() { return 0; }

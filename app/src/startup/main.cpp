#include <cstdio>
int main() { std::puts ("MivoDAW"); return 0; }

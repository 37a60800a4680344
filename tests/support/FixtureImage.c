/* A small executable of the build's own format (ELF or PE), onto which tests append packages. */
int main(void) { return 0; }

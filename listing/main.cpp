#include <cstdio>

int main() {
  std::fputs("quento: the interactive program is not ready yet\n", stderr);
  return 1;
}

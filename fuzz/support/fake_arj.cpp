// A stand-in for the host arj program, for the arj_listing fuzz target. It
// takes what to say from the directory named by CORVANTILE_FAKE_ARJ:
//   arj v -y ARCHIVE          prints the file "listing" there;
//   arj e -y ARCHIVE MEMBER   copies the file "member" there to MEMBER in the
//                             current directory (a plain name only).
// It ends with status 0, or 2 when it is called any other way.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

namespace {

bool Copy(const std::string& from, std::ostream& to) {
  std::ifstream in(from, std::ios::binary);
  if (!in) return false;
  to << in.rdbuf();
  return static_cast<bool>(to);
}

}  // namespace

int main(int argc, char** argv) {
  const char* dir = std::getenv("CORVANTILE_FAKE_ARJ");
  if (!dir || argc < 4) return 2;
  const std::string verb = argv[1];
  if (verb == "v") return Copy(std::string(dir) + "/listing", std::cout) ? 0 : 2;
  if (verb == "e" && argc >= 5 && std::strchr(argv[4], '/') == nullptr && argv[4][0] != '.') {
    std::ofstream out(argv[4], std::ios::binary | std::ios::trunc);
    return Copy(std::string(dir) + "/member", out) ? 0 : 2;
  }
  return 2;
}

# cmake -DINPUTS=<table.cmake> -DOUT_SOURCE=<file.cpp> -DOUT_DESCRIPTIONS=<dir> -P this file
#
# Fingerprints every carried library (a SHA-256 over the relative path and SHA-256 of each of its
# public headers, in name order) and writes the C++ table the application carries and one
# description document per library, named as the library, for hot-update builds.

include("${INPUTS}")

set(rows "")
file(MAKE_DIRECTORY "${OUT_DESCRIPTIONS}")
foreach(i RANGE 1 ${GC_LIB_COUNT})
  set(name "${GC_LIB_${i}_NAME}")
  set(version "${GC_LIB_${i}_VERSION}")
  set(listing "")
  foreach(entry IN LISTS GC_LIB_${i}_FILES)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 root)
    list(GET parts 1 relative)
    file(SHA256 "${root}/${relative}" digest)
    string(APPEND listing "${relative} ${digest}\n")
  endforeach()
  string(SHA256 abi "${name}\n${version}\n${listing}")
  string(APPEND rows "    {\"${name}\", \"${version}\", \"${abi}\"},\n")
  file(WRITE "${OUT_DESCRIPTIONS}/${name}"
       "{\"format\":1,\"library\":\"${name}\",\"version\":\"${version}\",\"abi\":\"${abi}\"}")
endforeach()

file(WRITE "${OUT_SOURCE}"
"// Made by the build from the public headers of each library (FingerprintLibraries.cmake).
#include <array>

#include \"platform/hotupdate/CarriedLibraries.h\"

namespace hotupdate {

namespace {
constexpr std::array<CarriedLibrary, ${GC_LIB_COUNT}> kCarried{{
${rows}}};
}  // namespace

std::span<const CarriedLibrary> CarriedLibraries() {
    return kCarried;
}

}  // namespace hotupdate
")

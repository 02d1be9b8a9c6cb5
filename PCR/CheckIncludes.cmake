# Fails when a source under PCR/ includes a header by a relative path. The
# include roots decide which layer may see which; "../" would walk round them.
#   cmake -DPCR_SOURCE_DIR=<PCR folder> [-DSTAMP=<file>] -P CheckIncludes.cmake
file(GLOB_RECURSE sources RELATIVE ${PCR_SOURCE_DIR}
  ${PCR_SOURCE_DIR}/*.h ${PCR_SOURCE_DIR}/*.cpp)
set(offences "")
foreach(source ${sources})
  file(STRINGS ${PCR_SOURCE_DIR}/${source} lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*\\.\\.[/\\\\][^\">]*)[\">]")
      string(APPEND offences "\n  PCR/${source}:${number}: #include \"${CMAKE_MATCH_1}\"")
    endif()
  endforeach()
endforeach()
if(offences)
  message(FATAL_ERROR "Relative includes get round the layers; name the header with its folder "
    "(\"core/Tool.h\") and let the library's links decide what it may see:${offences}")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()

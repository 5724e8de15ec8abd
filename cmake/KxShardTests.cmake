# Run after a test binary is linked (cmake -P): lists its tests and writes OUT, a ctest file that runs
# them as SHARDS entries of many tests each ("BIN:0" ... ), one process per entry, each with its
# explicit list of names, so that no child program a test starts inherits a share of the list. Tests
# whose full name matches ALONE (a regular expression) get an entry of their own, named by the test,
# and run first: they are the long ones, and a run can leave them out by name (ctest -E).
#   -D BIN=path -D NAME=binary name -D SHARDS=n -D ALONE=regex -D XML_DIR=dir -D OUT=file
#   -D TIMEOUT=seconds (a shard) -D ALONE_TIMEOUT=seconds (a test on its own)
execute_process(COMMAND "${BIN}" --gtest_list_tests OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${BIN} --gtest_list_tests failed (${status})")
endif()

string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
set(names "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)")
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  ([^ ]+)")
    set(test "${CMAKE_MATCH_1}")
    if(NOT test MATCHES "^DISABLED_" AND NOT suite MATCHES "^DISABLED_")
      list(APPEND names "${suite}${test}")
    endif()
  endif()
endforeach()

set(script "")
math(EXPR last "${SHARDS} - 1")
foreach(i RANGE ${last})
  set(shard_${i} "")
endforeach()
set(n 0)
set(alone "")
foreach(name IN LISTS names)
  if(ALONE AND name MATCHES "${ALONE}")
    list(APPEND alone "${name}")
  else()
    math(EXPR i "${n} % ${SHARDS}")
    string(APPEND shard_${i} ":${name}")
    math(EXPR n "${n} + 1")
  endif()
endforeach()

# add(ENTRY FILTER XMLNAME COST LIMIT)
macro(add entry filter xml cost limit)
  string(APPEND script
    "add_test([=[${entry}]=] [=[${BIN}]=] --gtest_brief=1 [=[--gtest_filter=${filter}]=] "
    "[=[--gtest_output=xml:${XML_DIR}/${xml}.xml]=])\n"
    "set_tests_properties([=[${entry}]=] PROPERTIES TIMEOUT ${limit} COST ${cost} "
    "ENVIRONMENT [=[SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy]=])\n")
endmacro()
foreach(name IN LISTS alone)
  string(REGEX REPLACE "[^A-Za-z0-9_.-]" "_" xml "${NAME}-${name}")
  add("${name}" "${name}" "${xml}" 1000 ${ALONE_TIMEOUT})
endforeach()
foreach(i RANGE ${last})
  if(shard_${i})
    string(SUBSTRING "${shard_${i}}" 1 -1 filter)
    add("${NAME}:${i}" "${filter}" "${NAME}-${i}" 100 ${TIMEOUT})
  endif()
endforeach()
file(WRITE "${OUT}" "${script}")

# One static library per subsystem folder: every .cpp of the folder and of its sub-folders (not of
# a tests/ folder) is a source.
# Each library links what it uses, so the linker enforces the layers: the floors of cmake/floors.txt
# say which library lies above which; a library names in LINKS only libraries of lower floors (the
# configuration stops otherwise).

# Reads cmake/floors.txt: the floor number of every library.
function(zel_read_floors)
  file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/floors.txt lines)
  set(floor 0)
  foreach(line IN LISTS lines)
    if(line MATCHES "^#" OR line STREQUAL "")
      continue()
    endif()
    string(REPLACE " " ";" folders "${line}")
    foreach(folder IN LISTS folders)
      if(NOT folder STREQUAL "")
        set_property(GLOBAL PROPERTY ZEL_FLOOR_zel_${folder} ${floor})
      endif()
    endforeach()
    math(EXPR floor "${floor} + 1")
  endforeach()
endfunction()
zel_read_floors()

# Stops the configuration when <folder>'s library would link <target> on its own floor or above.
function(zel_check_floor folder target)
  get_property(own GLOBAL PROPERTY ZEL_FLOOR_zel_${folder})
  get_property(other GLOBAL PROPERTY ZEL_FLOOR_${target})
  if(own STREQUAL "")
    message(FATAL_ERROR "zel_${folder} has no floor in cmake/floors.txt")
  endif()
  if(other STREQUAL "")
    message(FATAL_ERROR "zel_${folder} links ${target}, which has no floor in cmake/floors.txt")
  endif()
  if(NOT other LESS own)
    message(FATAL_ERROR "zel_${folder} (floor ${own}) may not link ${target} (floor ${other})")
  endif()
endfunction()

set(ZEL_EXTERNAL_LIBS
  Qt6::Core Qt6::Gui Qt6::Widgets Qt6::PrintSupport Qt6::Charts Qt6::SerialPort
  OpenSSL::SSL OpenSSL::Crypto CURL::libcurl LibXml2::LibXml2 LibXslt::LibXslt)

# zel_add_subsystem_library(<folder> [LINKS <target>...]): zel_<folder> from the folder's sources,
# linking the targets named (zel_core, zel_warehouse, ...).
function(zel_add_subsystem_library folder)
  cmake_parse_arguments(arg "" "" "LINKS" ${ARGN})
  foreach(target IN LISTS arg_LINKS)
    zel_check_floor(${folder} ${target})
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/${folder}/*.h
    ${PROJECT_SOURCE_DIR}/${folder}/*/*.cpp ${PROJECT_SOURCE_DIR}/${folder}/*/*.h)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  list(FILTER sources EXCLUDE REGEX "/tests/")
  if(NOT sources)
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(zel_${folder} STATIC ${sources})
  target_include_directories(zel_${folder} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(zel_${folder} PUBLIC ${arg_LINKS} ${ZEL_EXTERNAL_LIBS})
endfunction()

# <folder>_tests from every .cpp in <folder>/tests, linked with its own library (and what that
# links) and the test support: core's test program links core alone.
function(zel_add_subsystem_tests folder)
  file(GLOB tests CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/tests/*.cpp)
  if(NOT tests)
    return()
  endif()
  # Unity build: the test files compile as a few large units. The units include the test files by
  # their path in the repository, so that two clones give the same text and the compiler cache
  # serves both (CMake's own unity files name absolute paths).
  list(SORT tests)
  set(units)
  set(batch)
  set(index 0)
  list(LENGTH tests count)
  foreach(test IN LISTS tests)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${test})
    string(APPEND batch "#include \"${relative}\"\n")
    math(EXPR index "${index} + 1")
    math(EXPR rest "${index} % 8")
    if(rest EQUAL 0 OR index EQUAL count)
      math(EXPR unit "(${index} - 1) / 8")
      set(path ${CMAKE_CURRENT_BINARY_DIR}/unity/${folder}_tests_${unit}.cpp)
      file(CONFIGURE OUTPUT ${path} CONTENT "${batch}" @ONLY)
      list(APPEND units ${path})
      set(batch)
    endif()
  endforeach()
  set_source_files_properties(${tests} PROPERTIES HEADER_FILE_ONLY ON)
  add_executable(${folder}_tests ${units} ${tests})
  target_link_libraries(${folder}_tests PRIVATE zel_${folder} zel_testsupport GTest::gtest GTest::gmock Qt6::Test)
  # One ctest entry per shard of the program, so the process start is paid a few times, not once per
  # test; `ctest -R <folder>` still selects a subsystem. The heavy programs (ZEL_TEST_SHARDS_<folder>)
  # get more shards, so that ctest -j spreads their long tests over the cores. The longest single
  # tests (ZEL_TEST_ALONE_<folder>: "<suite>.<test>=<seconds>") are entries of their own, which the
  # shards leave out, so that no shard waits on one of them after the others have ended; an entry
  # whose name picks no test fails (testsupport/test_main.cpp).
  set(shards 4)
  if(DEFINED ZEL_TEST_SHARDS_${folder})
    set(shards ${ZEL_TEST_SHARDS_${folder}})
  endif()
  set(environment "QT_QPA_PLATFORM=offscreen;TMPDIR=${ZEL_TEST_TEMPORARY_DIR}")
  set(entries)
  set(alone_names)
  foreach(alone IN LISTS ZEL_TEST_ALONE_${folder})
    if(NOT alone MATCHES "^([A-Za-z0-9_./*]+)=([0-9]+)$")
      message(FATAL_ERROR "ZEL_TEST_ALONE_${folder}: \"${alone}\" is not <suite>.<test>=<seconds>")
    endif()
    set(name ${CMAKE_MATCH_1})
    set(cost ${CMAKE_MATCH_2})
    list(APPEND alone_names ${name})
    add_test(NAME ${folder}_tests.${name} COMMAND ${folder}_tests)
    set_tests_properties(${folder}_tests.${name} PROPERTIES
      ENVIRONMENT "${environment};GTEST_FILTER=${name}" COST ${cost})
    list(APPEND entries ${folder}_tests.${name})
  endforeach()
  set(shard_environment "${environment}")
  if(alone_names)
    list(JOIN alone_names ":" left_out)
    string(APPEND shard_environment ";GTEST_FILTER=-${left_out}")
  endif()
  math(EXPR last "${shards} - 1")
  foreach(i RANGE ${last})
    add_test(NAME ${folder}_tests.shard${i} COMMAND ${folder}_tests)
    set_tests_properties(${folder}_tests.shard${i} PROPERTIES
      ENVIRONMENT "${shard_environment};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i}")
    if(DEFINED ZEL_TEST_COST_${folder})
      set_tests_properties(${folder}_tests.shard${i} PROPERTIES COST ${ZEL_TEST_COST_${folder}})
    endif()
    list(APPEND entries ${folder}_tests.shard${i})
  endforeach()
  # The form check once more on the smallest screen the program is used on (1024 x 768): every
  # listed form opens within it, its buttons reached by real clicks.
  if(EXISTS ${PROJECT_SOURCE_DIR}/${folder}/tests/form_list.cpp)
    add_test(NAME ${folder}_tests.small_screen COMMAND ${folder}_tests)
    set_tests_properties(${folder}_tests.small_screen PROPERTIES
      ENVIRONMENT "${environment};ZEL_TEST_SCREEN=1024x768;GTEST_FILTER=EveryListedForm/*")
    list(APPEND entries ${folder}_tests.small_screen)
  endif()
  set_property(TEST ${entries} APPEND PROPERTY FIXTURES_REQUIRED test_folders)
  # Every entry of the program, for the fixtures that some programs need besides.
  set_property(GLOBAL PROPERTY ZEL_TEST_ENTRIES_${folder} ${entries})
endfunction()

# zel_add_program(<name> <main source> <folder>...): a program linking the folders named.
function(zel_add_program name main_source)
  add_executable(${name} ${main_source})
  foreach(folder IN LISTS ARGN)
    target_link_libraries(${name} PRIVATE zel_${folder})
  endforeach()
endfunction()

# zel_add_ordered_tests(<name> <folder> <linked folder>): a test program from every .cpp of <folder>,
# linking the folder named and the test support, run by ctest as one entry: its tests share state in
# their order and must not be split into shards.
function(zel_add_ordered_tests name folder linked)
  file(GLOB tests CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
  add_executable(${name} ${tests})
  target_link_libraries(${name} PRIVATE zel_${linked} zel_testsupport GTest::gtest GTest::gmock Qt6::Test)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TMPDIR=${ZEL_TEST_TEMPORARY_DIR}")
  set_property(TEST ${name} APPEND PROPERTY FIXTURES_REQUIRED test_folders)
endfunction()

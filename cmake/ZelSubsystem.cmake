# One static library per subsystem folder: every .cpp of the folder (not of its tests/) is a source.
# Libraries do not link each other; programs and test programs link them all as one group, so the
# calls between subsystems resolve in any order.

set(ZEL_EXTERNAL_LIBS
  Qt6::Core Qt6::Gui Qt6::Widgets Qt6::PrintSupport Qt6::Charts Qt6::SerialPort
  OpenSSL::SSL OpenSSL::Crypto CURL::libcurl LibXml2::LibXml2 LibXslt::LibXslt)

function(zel_add_subsystem_library folder)
  file(GLOB sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/${folder}/*.h)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(NOT sources)
    # An empty folder still gives a library, so the link group is always complete.
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(zel_${folder} STATIC ${sources})
  target_include_directories(zel_${folder} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(zel_${folder} PUBLIC ${ZEL_EXTERNAL_LIBS})
endfunction()

# The libraries named, as one link group.
function(zel_link_group target)
  set(libs)
  foreach(folder IN LISTS ARGN)
    list(APPEND libs zel_${folder})
  endforeach()
  list(JOIN libs "," joined)
  target_link_libraries(${target} PRIVATE "$<LINK_GROUP:RESCAN,${joined}>" ${ZEL_EXTERNAL_LIBS})
endfunction()

# <folder>_tests from every .cpp in <folder>/tests, linked with all subsystems and the test support.
function(zel_add_subsystem_tests folder)
  file(GLOB tests CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/tests/*.cpp)
  if(NOT tests)
    return()
  endif()
  add_executable(${folder}_tests ${tests})
  target_link_libraries(${folder}_tests PRIVATE zel_testsupport GTest::gtest GTest::gmock Qt6::Test)
  zel_link_group(${folder}_tests ${ZEL_SUBSYSTEMS})
  # Unity build: the test files compile as a few large units.
  set_target_properties(${folder}_tests PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  # One ctest entry per shard of the program, so the process start is paid a few times, not once per
  # test; `ctest -R <folder>` still selects a subsystem.
  set(shards 4)
  math(EXPR last "${shards} - 1")
  foreach(i RANGE ${last})
    add_test(NAME ${folder}_tests.shard${i} COMMAND ${folder}_tests)
    set_tests_properties(${folder}_tests.shard${i} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i}")
  endforeach()
endfunction()

function(zel_add_program name main_source)
  add_executable(${name} ${main_source})
  zel_link_group(${name} ${ARGN})
endfunction()

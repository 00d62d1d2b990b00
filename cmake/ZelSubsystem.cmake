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
  gtest_discover_tests(${folder}_tests
    DISCOVERY_MODE PRE_TEST
    TEST_PREFIX "${folder}."
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

function(zel_add_program name main_source)
  add_executable(${name} ${main_source})
  zel_link_group(${name} ${ARGN})
endfunction()

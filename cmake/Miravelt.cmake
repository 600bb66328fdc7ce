# Shared helpers: one static library per folder, one QTest executable per test file.

# The messenger's application id: the compiled default of the "wechat-app-id" setting and the
# URL scheme (x-scheme-handler) the installed desktop entry claims for the messenger's way back.
set(MIRAVELT_WECHAT_APP_ID "wx5d3c9e1a7b20f486" CACHE STRING "Messenger application id (also the return URL scheme)")

set(MIRAVELT_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)

# miravelt_library(<target> [LIBS ...])
# Builds every .cpp/.h/.ui file of the calling folder into a static library.
function(miravelt_library target)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.ui)
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${MIRAVELT_WARNINGS})
  target_link_libraries(${target} PUBLIC ${ARG_LIBS})
  set_target_properties(${target} PROPERTIES AUTOUIC_SEARCH_PATHS ${PROJECT_SOURCE_DIR}/resources/layouts)
endfunction()

# miravelt_tests(LIBS ...)
# Every test_*.cpp of the calling folder becomes its own QTest executable under CTest.
function(miravelt_tests)
  cmake_parse_arguments(ARG "" "TIMEOUT" "LIBS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
  file(GLOB support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support_*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/support_*.h)
  foreach(test_source ${tests})
    get_filename_component(name ${test_source} NAME_WE)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
    string(REPLACE "/" "_" folder "${folder}")
    set(target ${folder}_${name})
    add_executable(${target} ${test_source} ${support})
    target_compile_options(${target} PRIVATE ${MIRAVELT_WARNINGS})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${target} PRIVATE Qt6::Test ${ARG_LIBS})
    target_compile_definitions(${target} PRIVATE
      MIRAVELT_BUILD_DIR="${PROJECT_BINARY_DIR}"
      MIRAVELT_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    add_test(NAME ${folder}/${name} COMMAND ${target})
    # The whole developer log goes to standard error too, so that a failing test shows it. A
    # test that sets no home of its own gets one in the build tree, never the user's.
    set_tests_properties(${folder}/${name} PROPERTIES
      TIMEOUT ${ARG_TIMEOUT}
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_MEDIA_BACKEND=gstreamer;MIRAVELT_BUILD_DIR=${PROJECT_BINARY_DIR};MIRAVELT_VERBOSE=1;MIRAVELT_HOME=${PROJECT_BINARY_DIR}/test-homes/${target}")
  endforeach()
endfunction()

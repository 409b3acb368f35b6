# Shared settings of every target: one place for warnings, strict Qt definitions
# and the precompiled header.

set(VELMORIX_PCH_HEADERS
    <QtCore/QByteArray>
    <QtCore/QDateTime>
    <QtCore/QObject>
    <QtCore/QPointer>
    <QtCore/QString>
    <QtCore/QTimer>
    <QtCore/QUrl>
    <QCoro/QCoroTask>
    <chrono>
    <functional>
    <memory>
    <optional>
    <stop_token>
    <string>
    <variant>
    <vector>)

function(velmorix_target_defaults target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
    if(VELMORIX_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    target_compile_definitions(${target} PRIVATE
        QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_URL_CAST_FROM_STRING
        QT_NO_CAST_FROM_BYTEARRAY QT_STRICT_ITERATORS QT_NO_FOREACH QT_NO_KEYWORDS
        QT_USE_QSTRINGBUILDER)
    target_precompile_headers(${target} PRIVATE ${VELMORIX_PCH_HEADERS})
    # The precompiled header names QCoro's task; every target is a coroutine target.
    target_link_libraries(${target} PRIVATE QCoro6::Core)
    if(VELMORIX_FUZZ)
        # Coverage feedback and sanitizers reach into the libraries under test too. clang 14's
        # function sanitizer cannot place its prologue data in coroutines.
        target_compile_options(${target} PRIVATE
            -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function)
    endif()
    qcoro_enable_coroutines()
endfunction()

# velmorix_library(<name> SOURCES ... LIBS ...): one static library per src/ folder.
function(velmorix_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    # src/ is the one include root: every include names its folder ("core/net/APIClient.h").
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    velmorix_target_defaults(${name})
endfunction()

# velmorix_test(<name> [GUI] SOURCES ... LIBS ...): one GoogleTest binary per tests/ folder.
# GUI gives the binary a QGuiApplication main (views, Qt Quick) instead of the core one.
function(velmorix_test name)
    cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    # Test code names its top folder from the repository root ("tests/support/ServerDouble.h").
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    if(ARG_GUI)
        target_link_libraries(${name} PRIVATE velmorix_testmain_gui ${ARG_LIBS})
    else()
        target_link_libraries(${name} PRIVATE velmorix_testmain ${ARG_LIBS})
    endif()
    velmorix_target_defaults(${name})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
        TIMEOUT 300)
endfunction()

# velmorix_fuzzer(<name> SOURCES ... LIBS ...): a libFuzzer target; `./dev test` runs each one
# for a bounded time.
function(velmorix_fuzzer name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    velmorix_target_defaults(${name})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize=function)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    add_dependencies(velmorix_fuzzers ${name})
endfunction()

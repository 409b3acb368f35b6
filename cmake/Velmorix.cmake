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

# velmorix_qml_module(<target> URI <uri> QML_FILES ... [DEPENDENCIES ...] [LOAD_TYPES ...]):
# makes the static library <target> the QML module <uri> (output in qml/<uri as a path> of the
# build tree, resources under /qt/qml) and, when tests are built, registers its two checks:
# <target>_qmllint (qmllint over its QML files) and <target>_qml_tests (every QML file, and each
# C++ type named in LOAD_TYPES, created bare in every look without a warning). DEPENDENCIES are
# the URIs its QML imports; the load test links and imports the Velmorix ones among them.
function(velmorix_qml_module target)
    cmake_parse_arguments(ARG "" "URI" "QML_FILES;DEPENDENCIES;LOAD_TYPES" ${ARGN})
    if(NOT ARG_URI OR NOT ARG_QML_FILES)
        message(FATAL_ERROR "velmorix_qml_module(${target}) needs URI and QML_FILES")
    endif()
    string(REPLACE "." "/" uri_path "${ARG_URI}")
    qt_add_qml_module(${target}
        URI ${ARG_URI}
        VERSION 1.0
        RESOURCE_PREFIX /qt/qml
        OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/qml/${uri_path}
        DEPENDENCIES ${ARG_DEPENDENCIES}
        QML_FILES ${ARG_QML_FILES})
    velmorix_target_defaults(${target}plugin)

    string(REPLACE "." "_" uri_id "${ARG_URI}")
    set_property(GLOBAL PROPERTY VELMORIX_QML_TARGET_${uri_id} ${target})
    if(NOT VELMORIX_TESTS)
        return()
    endif()
    find_program(VELMORIX_QMLLINT qmllint PATHS /usr/lib/qt6/bin REQUIRED)

    set(qml_paths)
    foreach(file IN LISTS ARG_QML_FILES)
        cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
                   OUTPUT_VARIABLE path)
        list(APPEND qml_paths ${path})
    endforeach()
    set_target_properties(${target} PROPERTIES
        VELMORIX_QML_URI "${ARG_URI}"
        VELMORIX_QML_PATHS "${qml_paths}"
        VELMORIX_QML_DEPENDENCIES "${ARG_DEPENDENCIES}"
        VELMORIX_QML_LOAD_TYPES "${ARG_LOAD_TYPES}")
    # Tests exist once the top directory has enabled them and tests/support is defined: at its
    # end.
    cmake_language(EVAL CODE "
        cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]]
                       CALL _velmorix_qml_module_tests [[${target}]])")
endfunction()

# The checks of a QML module declared by velmorix_qml_module(), added at the end of the top
# directory.
function(_velmorix_qml_module_tests target)
    get_target_property(uri ${target} VELMORIX_QML_URI)
    get_target_property(qml_paths ${target} VELMORIX_QML_PATHS)
    get_target_property(load_types ${target} VELMORIX_QML_LOAD_TYPES)
    if(NOT load_types)
        set(load_types)
    endif()

    add_test(NAME ${target}_qmllint
        COMMAND ${VELMORIX_QMLLINT} -I ${CMAKE_BINARY_DIR}/qml ${qml_paths})

    # The module and every Velmorix module it stands on, however indirectly: each is linked
    # and its static plugin imported.
    set(modules ${target})
    set(pending ${target})
    while(pending)
        list(POP_FRONT pending current)
        get_target_property(dependencies ${current} VELMORIX_QML_DEPENDENCIES)
        if(NOT dependencies)
            set(dependencies)
        endif()
        foreach(dependency IN LISTS dependencies)
            string(REPLACE "." "_" dependency_id "${dependency}")
            get_property(dependency_target GLOBAL PROPERTY VELMORIX_QML_TARGET_${dependency_id})
            if(dependency_target AND NOT dependency_target IN_LIST modules)
                list(APPEND modules ${dependency_target})
                list(APPEND pending ${dependency_target})
            endif()
        endforeach()
    endwhile()
    set(libraries)
    set(imports)
    foreach(module IN LISTS modules)
        get_target_property(module_uri ${module} VELMORIX_QML_URI)
        string(REPLACE "." "_" module_id "${module_uri}")
        list(APPEND libraries ${module} ${module}plugin)
        string(APPEND imports "Q_IMPORT_QML_PLUGIN(${module_id}Plugin)\n")
    endforeach()

    set(VELMORIX_QML_URI ${uri})
    set(VELMORIX_QML_PLUGIN_IMPORTS "${imports}")
    list(LENGTH qml_paths VELMORIX_QML_FILE_COUNT)
    list(TRANSFORM load_types REPLACE "(.+)" "u\"\\1\"_s")
    list(JOIN load_types ", " VELMORIX_QML_LOAD_TYPES)
    set(source ${CMAKE_BINARY_DIR}/tests/qml/${target}_qml_tests.cpp)
    find_package(Qt6 6.4 REQUIRED COMPONENTS Test)
    configure_file(${PROJECT_SOURCE_DIR}/tests/support/QmlModuleLoadTest.cpp.in ${source} @ONLY)
    velmorix_test(${target}_qml_tests GUI SOURCES ${source} LIBS velmorix_qmltesting ${libraries})
    set_target_properties(${target}_qml_tests PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/qml)
endfunction()

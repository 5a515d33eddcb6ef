# varmelik_add_test(<name> SOURCES <files...> LIBRARIES <targets...>
#                   [GUI] [GTEST] [LABEL <label>] [RUN_WITH <command...>])
# Builds one test executable and registers it. GUI tests run on Qt's offscreen platform. RUN_WITH
# runs the program through a command that sets up what it needs (an X server, say). Tests
# make their databases in fresh temporary folders, never in the working folder, so they can
# run in parallel. GoogleTest cases are labelled "catalogue", other test programs "qt" unless
# LABEL says otherwise.
#
# Every test program runs with a home of its own, so that nothing it writes, nor a program it
# starts, reaches the user's files (Qt's file dialog, say, keeps its state in QtProject.conf):
#   HOME             <build>/tests/test-homes/<name>
#   XDG_CONFIG_HOME  $HOME/.config        QSettings' IniFormat and UserScope files on Linux
#   XDG_CACHE_HOME   $HOME/.cache
#   XDG_DATA_HOME    $HOME/.local/share
#   XDG_STATE_HOME   $HOME/.local/state
# The test "<name>.home" makes these folders afresh and empty; ctest runs it before the test, or
# before all the cases of a GoogleTest program, which share the one home (also under -R and -j).
# Under Wine the Windows program keeps its settings in the Wine prefix instead, which the scripts
# make afresh for each run.
function(varmelik_add_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "GUI;GTEST" "LABEL" "SOURCES;LIBRARIES;RUN_WITH")
    add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE ${arg_LIBRARIES})

    set(home ${CMAKE_CURRENT_BINARY_DIR}/test-homes/${name})
    set(folders ${home}/.config ${home}/.cache ${home}/.local/share ${home}/.local/state)
    add_test(NAME ${name}.home
             COMMAND ${CMAKE_COMMAND} -Dhome=${home} "-Dfolders=${folders}"
                     -P ${PROJECT_SOURCE_DIR}/cmake/fresh-test-home.cmake)
    set_tests_properties(${name}.home PROPERTIES FIXTURES_SETUP ${name}.home LABELS home)
    set(environment HOME=${home} XDG_CONFIG_HOME=${home}/.config XDG_CACHE_HOME=${home}/.cache
                    XDG_DATA_HOME=${home}/.local/share XDG_STATE_HOME=${home}/.local/state)
    if(arg_GUI)
        list(APPEND environment QT_QPA_PLATFORM=offscreen)
    endif()

    if(arg_GTEST)
        include(GoogleTest)
        # A timeout turns a hang (a blocking open, say) into a failure.
        gtest_discover_tests(${name} TEST_LIST ${name}_cases
                             PROPERTIES TIMEOUT 120 LABELS catalogue DISCOVERY_TIMEOUT 60)
        # gtest_discover_tests splits a property's list into separate arguments, so the
        # environment is set on the discovered cases by a file ctest reads after their list.
        set(cases_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_home.cmake)
        file(CONFIGURE OUTPUT ${cases_file} @ONLY CONTENT [[
if(@name@_cases)
    set_tests_properties(${@name@_cases} PROPERTIES ENVIRONMENT "@environment@"
                         FIXTURES_REQUIRED @name@.home)
endif()
]])
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${cases_file})
    else()
        if(NOT arg_LABEL)
            set(arg_LABEL qt)
        endif()
        # A target's name runs through the cross-compiling emulator (Wine); a path would not.
        if(arg_RUN_WITH)
            add_test(NAME ${name} COMMAND ${arg_RUN_WITH} $<TARGET_FILE:${name}>)
        else()
            add_test(NAME ${name} COMMAND ${name})
        endif()
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 300
                                                LABELS ${arg_LABEL} FIXTURES_REQUIRED ${name}.home)
    endif()
endfunction()

# The Windows side of an executable target, called by the targets themselves:
#
#   talvoran_windows_executable(uninstaller WITH_RESOURCES)  # main program
#   talvoran_windows_executable(uninst NO_RESOURCES)         # self-removal program
#
# On Windows the target becomes a GUI-subsystem program (no console window;
# its entry point is wWinMain, or Qt's for a Qt program); WITH_RESOURCES compiles resources/talvoran.rc into it: the
# icon group IDI_APP_ICON, the version information 0.1.0 and the manifest
# (asInvoker, per-monitor DPI awareness, supportedOS Vista and Windows 10).
# On other platforms the call does nothing, so callers need no if(WIN32).
if(WIN32)
    enable_language(RC)
    # Wide (W) Windows calls and TCHAR macros, as Qt's own targets use them,
    # and std::min/std::max left alone by <windows.h>.
    add_compile_definitions(UNICODE _UNICODE NOMINMAX)
endif()

function(talvoran_windows_executable target kind)
    if(NOT kind STREQUAL "WITH_RESOURCES" AND NOT kind STREQUAL "NO_RESOURCES")
        message(FATAL_ERROR "talvoran_windows_executable(${target} ${kind}): say WITH_RESOURCES or NO_RESOURCES")
    endif()
    if(NOT WIN32)
        return()
    endif()
    set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
    if(kind STREQUAL "WITH_RESOURCES")
        cmake_path(GET CMAKE_CURRENT_FUNCTION_LIST_DIR PARENT_PATH root)
        set(resources ${root}/resources)
        target_sources(${target} PRIVATE ${resources}/talvoran.rc)
        # The script names its icon and manifest relative to its own folder;
        # a change to either compiles it again.
        set_property(SOURCE ${resources}/talvoran.rc APPEND PROPERTY
            OBJECT_DEPENDS ${resources}/appicon.ico ${resources}/uninstaller.manifest)
        if(MSVC)
            # The manifest comes from the resource script, not from the linker.
            target_link_options(${target} PRIVATE /MANIFEST:NO)
        endif()
    endif()
endfunction()

# The Windows build of the Qt program (Qt for MinGW-w64 from tools/build-qt-mingw):
# every program and test lands in <build>/bin, and the target windows_runtime
# puts beside them what they need to start: Qt's DLLs, the platform, style and
# image-format plugins, and the C++ runtime DLLs of the posix-thread compiler.
function(talvoran_windows_runtime)
    if(NOT WIN32)
        return()
    endif()
    set(bin ${CMAKE_BINARY_DIR}/bin)
    set(libraries)
    foreach(module Core Gui Widgets Network Concurrent)
        list(APPEND libraries $<TARGET_FILE:Qt6::${module}>)
    endforeach()
    # Debian's posix-thread runtime (the 12-posix folder), not the win32 one.
    foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
            OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
            message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not know ${dll}")
        endif()
        list(APPEND libraries ${path})
    endforeach()
    set(commands COMMAND ${CMAKE_COMMAND} -E copy_if_different ${libraries} ${bin})
    foreach(plugin IN ITEMS
            platforms/QWindowsIntegrationPlugin styles/QWindowsVistaStylePlugin
            imageformats/QICOPlugin imageformats/QGifPlugin imageformats/QJpegPlugin)
        cmake_path(GET plugin PARENT_PATH kind)
        cmake_path(GET plugin FILENAME name)
        if(TARGET Qt6::${name})
            list(APPEND commands
                COMMAND ${CMAKE_COMMAND} -E make_directory ${bin}/${kind}
                COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Qt6::${name}> ${bin}/${kind})
        endif()
    endforeach()
    add_custom_target(windows_runtime ALL ${commands} VERBATIM)
endfunction()

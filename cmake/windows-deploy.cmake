# Run by cmake --install for the Windows build: copies beside quarnel.exe
# every DLL from the given folders that it, the plugins, or a DLL copied
# before imports, as their import tables say; the rest are Windows' own.
# Then strips every program file. Needs OBJDUMP, STRIP and DLL_DIRS set.
set(root "${CMAKE_INSTALL_PREFIX}")
foreach(dir ${DLL_DIRS})
    file(GLOB dlls "${dir}/*.dll")
    foreach(dll ${dlls})
        get_filename_component(name "${dll}" NAME)
        string(TOLOWER "${name}" key)
        if(NOT DEFINED path_${key})
            set(path_${key} "${dll}")
        endif()
    endforeach()
endforeach()

set(pending "${root}/quarnel.exe" "${root}/platforms/qwindows.dll"
            "${root}/styles/qwindowsvistastyle.dll")
while(pending)
    list(POP_FRONT pending binary)
    execute_process(COMMAND "${OBJDUMP}" -p "${binary}" OUTPUT_VARIABLE dump COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${dump}")
    foreach(import ${imports})
        string(REGEX REPLACE "DLL Name: " "" name "${import}")
        string(TOLOWER "${name}" key)
        if(DEFINED path_${key} AND NOT copied_${key})
            set(copied_${key} ON)
            file(INSTALL "${path_${key}}" DESTINATION "${root}")
            get_filename_component(file "${path_${key}}" NAME)
            list(APPEND pending "${root}/${file}")
        endif()
    endforeach()
endwhile()

file(GLOB_RECURSE binaries "${root}/*.exe" "${root}/*.dll")
foreach(binary ${binaries})
    execute_process(COMMAND "${STRIP}" --strip-unneeded "${binary}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()

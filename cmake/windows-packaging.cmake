# What a Windows user downloads: a folder that runs where it is unpacked, as a
# zip (cpack -G ZIP) and as an installer (cpack -G NSIS), both made from what
# cmake --install puts in one folder: quarnel.exe, the Qt and MinGW DLLs it
# needs, found by reading their import tables, the plugins Qt loads, and the
# licence texts.
get_target_property(qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
get_filename_component(QUARNEL_QT_BIN ${qt_core_dll} DIRECTORY)
get_filename_component(QUARNEL_QT_PREFIX ${QUARNEL_QT_BIN} DIRECTORY)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
                OUTPUT_VARIABLE gcc_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(gcc_runtime_dir ${gcc_runtime} DIRECTORY)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libwinpthread-1.dll
                OUTPUT_VARIABLE winpthread OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(winpthread_dir ${winpthread} DIRECTORY)
# Where the import tables' DLLs are looked for, in order.
set(QUARNEL_DLL_DIRS ${QUARNEL_QT_BIN} ${gcc_runtime_dir} ${winpthread_dir})

# Qt loads these by name, so no import table lists them. Qt 6.7 renamed the
# style of Windows 10 and 11 from windowsvista to modernwindows.
set(QUARNEL_QT_PLUGINS platforms/qwindows.dll)
if(Qt6_VERSION VERSION_LESS 6.7)
    list(APPEND QUARNEL_QT_PLUGINS styles/qwindowsvistastyle.dll)
else()
    list(APPEND QUARNEL_QT_PLUGINS styles/qmodernwindowsstyle.dll)
endif()
foreach(plugin ${QUARNEL_QT_PLUGINS})
    get_filename_component(folder ${plugin} DIRECTORY)
    install(FILES ${QUARNEL_QT_PREFIX}/plugins/${plugin} DESTINATION ${folder})
endforeach()

install(CODE "
    set(OBJDUMP \"${CMAKE_OBJDUMP}\")
    set(STRIP \"${CMAKE_STRIP}\")
    set(DLL_DIRS \"${QUARNEL_DLL_DIRS}\")
    set(PLUGINS \"${QUARNEL_QT_PLUGINS}\")
    include(\"${CMAKE_CURRENT_LIST_DIR}/windows-deploy.cmake\")")

# The licences: Quarnel's, Qt's LGPL with a note of the source and settings
# Qt was built from, and the MinGW-w64 runtime's (GCC's runtime exception and
# winpthreads').
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
install(FILES ${QUARNEL_QT_PREFIX}/QT-LICENSE-LGPL-3.0.txt ${QUARNEL_QT_PREFIX}/QT-SOURCE.txt
        DESTINATION licenses)
install(FILES /usr/share/doc/gcc-mingw-w64-base/copyright
        DESTINATION licenses RENAME MINGW-GCC-RUNTIME.txt)
install(FILES /usr/share/doc/mingw-w64-x86-64-dev/copyright
        DESTINATION licenses RENAME MINGW-W64-RUNTIME.txt)

set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_NAME Quarnel)
set(CPACK_PACKAGE_VENDOR "The Quarnel developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Turns a typed message into LDraw lettering")
set(CPACK_PACKAGE_FILE_NAME quarnel-${PROJECT_VERSION}-windows-x64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Quarnel)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Quarnel)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# A Start-menu shortcut "Quarnel" to quarnel.exe, which carries the icon.
set(CPACK_PACKAGE_EXECUTABLES quarnel Quarnel)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_PACKAGE_NAME Quarnel)
set(CPACK_NSIS_DISPLAY_NAME Quarnel)
set(CPACK_NSIS_INSTALLED_ICON_NAME quarnel.exe)
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/desktop/quarnel.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/desktop/quarnel.ico)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
# A 64-bit installer: CPack's NSIS script would make a 32-bit one. The
# installer keeps no file's time, which would differ from build to build: NSIS
# takes each from the file, even from those CPack writes as it packs.
set(CPACK_NSIS_DEFINES "Target amd64-unicode\nSetDateSave off\n!include FileFunc.nsh")
# The list of installed programs shows the size of what was installed, which
# CPack's script does not tell it.
set(uninstall_key "Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\${CPACK_PACKAGE_INSTALL_REGISTRY_KEY}")
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS
    "\\\${GetSize} \\\"$INSTDIR\\\" \\\"/S=0K\\\" $0 $1 $2
  IntFmt $0 \\\"0x%08X\\\" $0
  WriteRegDWORD SHCTX \\\"${uninstall_key}\\\" \\\"EstimatedSize\\\" \\\"$0\\\"")
# CPack's uninstaller leaves the vendor's key behind, empty; these run before
# its own removal of the program's key under it, so they remove both.
set(vendor_key "Software\\\\${CPACK_PACKAGE_VENDOR}")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS
    "DeleteRegKey SHCTX \\\"${vendor_key}\\\\${CPACK_PACKAGE_INSTALL_REGISTRY_KEY}\\\"
  DeleteRegKey /ifempty SHCTX \\\"${vendor_key}\\\"")
include(CPack)

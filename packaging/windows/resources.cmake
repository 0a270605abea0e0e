# The Windows resources of a program: its icon, its version information (the project's
# version) and its application manifest. MinGW's linker adds no manifest of its own, so it
# goes into the resources; MSVC's linker makes one and takes the manifest as a source.
function(zeilwerk_windows_resources target description)
    set(ZEILWERK_FILE ${target})
    set(ZEILWERK_DESCRIPTION "${description}")
    set(ZEILWERK_ICON ${PROJECT_SOURCE_DIR}/window/zeilwerk.ico)
    set(manifest ${PROJECT_SOURCE_DIR}/packaging/windows/zeilwerk.manifest)
    if(MSVC)
        set(ZEILWERK_MANIFEST_RESOURCE "")
        target_sources(${target} PRIVATE ${manifest})
    else()
        # 1 RT_MANIFEST: the manifest of an executable.
        set(ZEILWERK_MANIFEST_RESOURCE "1 24 \"${manifest}\"")
    endif()
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/version.rc.in
        ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.rc @ONLY)
    target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.rc)
endfunction()

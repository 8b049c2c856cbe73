// Resource ids of gta_cn.exe, shared by loader.rc and the tests that read its resources.
#pragma once

#define IDI_LOADER 1
#define IDM_LOADER 100
#define IDD_ABOUT 200
#define IDA_LOADER 300

#define IDM_START 1001
#define IDM_EXIT 1002
#define IDM_ABOUT 1003

#define IDS_TITLE 1
#define IDS_MISSING_GAME 2
#define IDS_DEFAULT_GAME 3

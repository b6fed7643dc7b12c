#pragma once
// The Murmel home: the folder that holds the ini files, the user database,
// the logs and received files. Chosen once at start-up.
#include <string>

// --home DIR, else $MURMEL_HOME, else $XDG_CONFIG_HOME/murmel, else ~/.config/murmel.
// `commandLineHome` is empty when --home was not given.
std::string ChooseHomeFolder(const std::string& commandLineHome);

// Sets the home for the whole process; the folder is created when missing.
// The stored value always ends in "/".
void SetHomeFolder(const std::string& folder);
const std::string& HomeFolder();
// Changes whenever the home folder is set, so that anything derived from it
// can tell it is out of date.
unsigned HomeFolderGeneration();

// Copies the factory files shipped with the program (srvzero.dll, storics.ini,
// ...) into the home when they are missing there. Answers how many were copied.
int InstallFactoryFiles(const std::string& factoryFolder);

// Where the factory files are: the share folder beside the program, else the
// source tree's data folder of a build that was not installed.
std::string FactoryFolder(const std::string& programFolder);

// The folder with one "/" at its end.
std::string WithSlash(std::string folder);

// Creates a folder and its parents; answers whether it exists afterwards.
bool MakeFolders(const std::string& folder);

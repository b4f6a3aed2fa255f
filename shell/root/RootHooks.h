#pragma once
// The hooks between the subsystems, installed by the composition root in one
// place once its managers exist and before the scripts start: each lower
// subsystem exposes a replaceable function, and the root fills it with the
// higher one's service. Tests that build part of the app install the same
// hooks through the same functions.
namespace zimbrel {

class Zimbrel;

// Every hook of the root's start-up (the web-client hooks included).
void InstallRootHooks(Zimbrel& root);

// The shell's reach into the web client: the content server's course base
// for lesson videos.
void InstallWebClientHooks();

}  // namespace zimbrel

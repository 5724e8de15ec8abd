// Keeps HostPath's folder listings in step with the changes this program makes itself.
#pragma once

#include <string>

namespace plat {

// Drops the cached listing of the folder that holds hostPath (after creating, removing or renaming it).
void ForgetParentListing(const std::string& hostPath);
void ForgetAllListings();

}  // namespace plat

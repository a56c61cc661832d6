#pragma once
// Whether the game shows its title page: its instructions fill the console from the top row,
// which the rest of the game leaves blank (descriptions start on the second row).
namespace desktop {

bool titlePageShown();

}  // namespace desktop

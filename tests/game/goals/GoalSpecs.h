// Every goal type with sample data words, as the goal tests build them: the level path's type and
// words, and the way the goals' labels are read back.
#pragma once

#include <string>
#include <vector>

struct SGoalSpec {
  int type, d1, d2, d3;
};

// Each type that builds, with a count of 1 and one above 1 where the labels differ.
inline std::vector<SGoalSpec> GoalSpecs_All() {
  std::vector<SGoalSpec> specs = {
      {1, 150000, 0, 0}, {2, 1, 1, 0},  {2, 2, 3, 0},   {3, 1, 0, 0},  {3, 4, 0, 0},  {4, 45, 0, 0},
      {6, 2, 0, 0},      {7, 1, 0, 0},  {8, 3, 0, 0},   {9, 20000, 0, 0}, {10, 2, 0, 0}, {11, 2, 0, 0},
      {12, 1, 0, 0},     {13, 1, 2, 0}, {13, 4, 1, 0},  {14, 1, 0, 0}, {15, 3, 0, 2}, {15, 1, 5, 4},
      {16, 1, 0, 0},     {17, 0, 0, 0}, {18, 1, 0, 0},  {18, 3, 0, 0}, {19, 6, 0, 0}, {20, 1, 0, 0},
      {21, 2, 0, 0},     {22, 40, 0, 0}, {22, -20, 0, 0}, {22, 0, 0, 0}, {23, 2, 0, 0}, {23, 1, 4, 3},
      {24, 2, 0, 0},     {24, 1, 3, 0}, {25, 0, 0, 0},  {26, 2, 1, 10}, {26, 1, 0, 0}, {27, 0, 0, 0},
      {28, 2, 2, 0},     {28, 1, 5, 0}, {29, 2, 0, 0},  {30, 0, 0, 0}, {31, 5, 0, 0}, {31, 1, 0, 0},
      {32, 2, 0, 1},     {32, 1, 2, 3}, {33, 1, 46, 0}, {33, 2, 0, 0}, {34, 1, 37, 0}, {34, 3, 0, 0},
  };
  for (int t = 101; t <= 104; ++t) specs.push_back({t, 2, 1, 0});
  for (int t : {201, 202, 203, 205, 207, 209}) specs.push_back({t, 2, 0, 0});
  for (int t = 301; t <= 306; ++t) specs.push_back({t, 1, 5, 0});
  return specs;
}

inline std::string GoalSpecs_Name(const SGoalSpec& s) {
  return std::to_string(s.type) + "(" + std::to_string(s.d1) + "," + std::to_string(s.d2) + "," +
         std::to_string(s.d3) + ")";
}

// What the signature analysers call of the test plans: the table and its file, records,
// the comparison and stability check, navigation and results, file commands.
#pragma once
#include "signature/testplan/sgx_compare.h"
#include "signature/testplan/sgx_navigation.h"
#include "signature/testplan/sgx_plan_commands.h"
#include "signature/testplan/sgx_plan_file.h"
#include "signature/testplan/sgx_plan_records.h"
#include "signature/testplan/sgx_plan_table.h"
#include "signature/testplan/sgx_stability.h"

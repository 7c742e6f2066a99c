// apps/cert_make.h: the jobs that make and sign requests, certificates and CRLs, for the job
// tables of apps/cmd_cert.cpp.
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "apps/pki.h"

namespace ov::app {

int run_csr_new(const Command& cmd, const Parsed& args);
int run_cert_new(const Command& cmd, const Parsed& args);
int run_cert_sign(const Command& cmd, const Parsed& args);
int run_crl_new(const Command& cmd, const Parsed& args);

}  // namespace ov::app

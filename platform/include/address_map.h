/* The device addresses and register values that the start-up code in assembly shares with the
   C++ code: plain #defines, so that .S files can include this header through the C
   preprocessor. regs.h gives them their C++ names; nothing else writes the numbers. */
#ifndef PLATFORM_ADDRESS_MAP_H
#define PLATFORM_ADDRESS_MAP_H

#define NDS_MAIN_RAM 0x02000000        /* 4 MiB */
#define NDS_MAIN_RAM_MIRROR 0x02400000 /* the same 4 MiB again, uncached */
#define NDS_IPC_BASE 0x027FF000        /* the area the ARM7 companion publishes into */
#define NDS_IPC_HEARTBEAT (NDS_IPC_BASE + 0x10)

#define NDS_IO_BASE 0x04000000
#define NDS_VCOUNT (NDS_IO_BASE + 0x006)  /* the line being drawn; the same on both processors */
#define NDS_IME (NDS_IO_BASE + 0x208)     /* interrupt master enable; the same on both */
#define NDS_POWCNT1 (NDS_IO_BASE + 0x304) /* ARM9 side */

#define NDS_ITCM_BASE 0x00000000 /* the ARM9's instruction TCM */
#define NDS_BIOS_BASE 0xFFFF0000 /* the ARM9 BIOS, with the exception vectors */

/* What the start-up code leaves in POWCNT1 for main: both screens and both 2D engines on, the
   main engine on the upper screen. */
#define NDS_POWCNT1_AT_MAIN 0x8203

#endif

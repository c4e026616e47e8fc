// start_map PROGRAM [ARGS]: the ms from launch to the map of the main window, the ms to its
// construction title, and the frame X shows at the map. One line; the program is then killed.
#include <xcb/xcb.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include <signal.h>
#include <sys/wait.h>
// Milliseconds from the monotonic clock, which setting the wall clock does not move.
static double now(){struct timespec t;clock_gettime(CLOCK_MONOTONIC,&t);return t.tv_sec*1e3+t.tv_nsec/1e6;}
static xcb_connection_t*c; static xcb_window_t root;
static xcb_atom_t atom(const char*n){xcb_intern_atom_reply_t*r=xcb_intern_atom_reply(c,xcb_intern_atom(c,0,strlen(n),n),0);xcb_atom_t a=r->atom;free(r);return a;}
static xcb_atom_t A_PID,A_NAME,A_UTF8,A_EXT;
// Copies at most n 32-bit values and returns how many. A missing property or another type gives 0
// and leaves out untouched, so callers preset it or test the count.
static int prop32(xcb_window_t w,xcb_atom_t p,xcb_atom_t t,uint32_t*out,int n){xcb_get_property_reply_t*r=xcb_get_property_reply(c,xcb_get_property(c,0,w,p,t,0,n),0);if(!r)return 0;int k=0;if(r->format==32&&r->type==t){k=xcb_get_property_value_length(r)/4;if(k>n)k=n;memcpy(out,xcb_get_property_value(r),k*4);}free(r);return k;}
// Asks for 256 units of four bytes, then cuts the text to n-1 bytes, because strncmp needs the
// closing zero.
static int name(xcb_window_t w,char*buf,int n){xcb_get_property_reply_t*r=xcb_get_property_reply(c,xcb_get_property(c,0,w,A_NAME,A_UTF8,0,256),0);if(!r)return 0;int k=xcb_get_property_value_length(r);if(k>n-1)k=n-1;memcpy(buf,xcb_get_property_value(r),k);buf[k]=0;free(r);return k;}
static xcb_window_t found;static pid_t pid;
// Searches depth first, since a window manager may put the main window inside a frame of its own.
// A window that vanishes meanwhile gives no reply and is passed over.
static void walk(xcb_window_t w){xcb_query_tree_reply_t*t=xcb_query_tree_reply(c,xcb_query_tree(c,w),0);if(!t)return;xcb_window_t*ch=xcb_query_tree_children(t);int n=xcb_query_tree_children_length(t);
for(int i=0;i<n&&!found;i++){uint32_t p;char nm[300];if(prop32(ch[i],A_PID,XCB_ATOM_CARDINAL,&p,1)==1&&p==(uint32_t)pid&&name(ch[i],nm,300)&&strncmp(nm,"ZEFT 3D",7)==0&&strncmp(nm,"ZEFT 3D 7",9)!=0){found=ch[i];break;}walk(ch[i]);}free(t);}
int main(int argc,char**argv){c=xcb_connect(0,0);root=xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;A_PID=atom("_NET_WM_PID");A_NAME=atom("_NET_WM_NAME");A_UTF8=atom("UTF8_STRING");A_EXT=atom("_NET_FRAME_EXTENTS");
// The time is taken before the fork, so process creation counts. A failed execv leaves with _exit,
// which skips the exit handlers copied from the parent.
double t0=now();pid=fork();if(pid==0){execv(argv[1],argv+1);_exit(127);}
// A time still at -1 in the output means that stage was not reached within 30 seconds.
double tmap=-1,tready=-1;int fx=0,fy=0,fw=0,fh=0;
while(now()-t0<30000){if(!found)walk(root);
 if(found&&tmap<0){xcb_get_window_attributes_reply_t*a=xcb_get_window_attributes_reply(c,xcb_get_window_attributes(c,found),0);
  if(a&&a->map_state==XCB_MAP_STATE_VIEWABLE){tmap=now()-t0;xcb_get_geometry_reply_t*g=xcb_get_geometry_reply(c,xcb_get_geometry(c,found),0);xcb_translate_coordinates_reply_t*tr=xcb_translate_coordinates_reply(c,xcb_translate_coordinates(c,found,root,0,0),0);uint32_t e[4]={0,0,0,0};prop32(found,A_EXT,XCB_ATOM_CARDINAL,e,4);
   // The extents come as left, right, top, bottom. A client area at 104,130 of 800x600 with
   // extents 4,4,30,4 gives the frame 100,100,808x634.
   fx=tr->dst_x-(int)e[0];fy=tr->dst_y-(int)e[2];fw=g->width+e[0]+e[1];fh=g->height+e[2]+e[3];free(g);free(tr);}free(a);}
 if(found&&tmap>=0){char nm[300];if(name(found,nm,300)&&strncmp(nm,"ZEFT 3D - [",11)==0){tready=now()-t0;break;}}
 usleep(1000);}
printf("%.0f %.0f %d,%d,%dx%d\n",tmap,tready,fx,fy,fw,fh);
// waitpid collects the killed child, so no zombie is left.
kill(pid,SIGKILL);waitpid(pid,0,0);return 0;}
